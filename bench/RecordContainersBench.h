#pragma once

// Registers the figures of the containers the records use now beside the standard map.
void RegisterRecordContainers();
