#pragma once

#include <QLoggingCategory>

// Traces meant for a developer at work on the program, off in normal use; they are
// turned on with QT_LOGGING_RULES="varenta.trace.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcDeveloperTrace)
