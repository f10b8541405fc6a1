#pragma once

// Joins the record layer to the connections: the logged-in user's records take the
// logon over, and a quote logon resets the session and starts the initial download.
// The shell calls it once at start-up; Uninstall undoes it (tests).
void InstallRecordLayer();
void UninstallRecordLayer();
