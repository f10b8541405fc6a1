#pragma once

// Puts the news list and the story view in the news screen's frames.
void RegisterNewsScreens();
