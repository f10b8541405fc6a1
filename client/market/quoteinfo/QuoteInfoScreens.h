#pragma once

// Registers the quote information window with the screen table.
void RegisterQuoteInfoScreens();
