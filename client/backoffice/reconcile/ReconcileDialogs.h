#pragma once

// Registers Position Check (32864), Corporate Action (33294) and Load History (32866)
// with their menu commands; the shell checks the master administrator first.
void RegisterReconcileDialogs();
