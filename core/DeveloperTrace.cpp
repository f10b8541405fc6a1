/*
 * Defines the category with info as its lowest enabled level by default.
 */
#include "core/DeveloperTrace.h"

Q_LOGGING_CATEGORY(lcDeveloperTrace, "varenta.trace", QtInfoMsg)
