#pragma once

// The alert area at start-up: the alert engine's factory (the start-up then makes the
// engine before the login dialog), the buying-power alert windows' reset at each
// logon, the leverage alert's settings dialog (command 33318), the alert list
// (command 32922) and the popups of fired alerts.
void RegisterAlertScreens();
