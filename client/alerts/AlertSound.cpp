#include "client/alerts/AlertSound.h"

void PlayAlertSound(const std::string&) {}
void StopAlertSound() {}
void BeepAlert() {}
