#pragma once

#include <cstdint>

class QComboBox;

// The branch boxes of the forms, filters and pickers. Each entry keeps its branch's id,
// so what a box shows is read back as that id, never looked up again by its text (two
// branches may share a short name the server sent).

enum class BranchOrder
{
    AsListed, // " ", "In House", then the branches in list order
    ByText,   // sorted as the user reads them (case ignored)
};

// Fills the box with the branch choices of `id` (the branch `id` selected) and keeps it
// current: a branch that changes later shows its new text, the box keeping the entry it
// shows.
void FillBranchCombo(QComboBox& combo, uint32_t id, BranchOrder order);

// The branch the box shows: the id its entry keeps (0 for " " and "In House"); a text
// typed into an editable box that is no entry names a branch by its short name (0 when
// none has it).
uint32_t ShownBranchId(const QComboBox& combo);
