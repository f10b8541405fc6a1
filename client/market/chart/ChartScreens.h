#pragma once

// Registers the chart window and makes our chart library the one the records and
// connections hand their chart data to.
void RegisterChartScreens();
