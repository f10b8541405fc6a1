#pragma once

// Registers the order-audit dialog (32863) and the reports dialog (32827) with their
// menu commands; the shell checks the master administrator before running them.
void RegisterAuditDialogs();
