#pragma once

class QWidget;

// The Config menu's order settings.
// "DefaultOrder": the global default orders and the global flag word's 0x010 bit; OK
// keeps them in the configuration object and writes DEFORDN, DEFORDQ, DEFORDO and
// DEFORDFLG "Global".
void OnDefaultOrder(QWidget* parent);
// "OrderHandle": the global order-handle word and the price-check bands; OK writes
// only what changed and hands a decided bid/ask box to every open trading frame.
void OnOrderHandle(QWidget* parent);
