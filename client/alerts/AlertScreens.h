#pragma once

// The alert area at start-up: the alert engine's factory (the start-up then makes the
// engine before the login dialog), the buying-power alert windows' reset at each
// logon and the leverage alert's settings dialog (command 33318).
void RegisterAlertScreens();
