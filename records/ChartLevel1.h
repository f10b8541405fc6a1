#pragma once

#include "net/IChartLibrary.h"

class IssueInfo;

// The market record's level-1 block as the chart library takes it; a quote time of 0
// is the current market time.
ChartLevel1Info MakeChartLevel1Info(const IssueInfo& record);
// Hands every level-1 change of a symbol the user may see to the chart library, which
// picks its own symbols (`mask` of quote message 10; 0xFFFF for everything).
void PushLevel1ToChart(const IssueInfo& record, int mask);

// Registers PushLevel1ToChart on the market screens' chart list (the record layer does
// at start-up), and removes it again.
void InstallChartLevel1();
void UninstallChartLevel1();
