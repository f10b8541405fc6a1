#pragma once

// The process-wide node pools of the maps and lists, private to this folder.
// Integer nodes serve Intmap and Intlist; text nodes serve Strmap.
// Each gives a chunk, or null when the heap cannot supply another block.

void* AllocIntNode();
void FreeIntNode(void* node);
void* AllocStrNode();
void FreeStrNode(void* node);
