#pragma once

// Registers the order dialogs' commands (33312, the Ess list editor) with the shell.
void RegisterOrderDialogs();
