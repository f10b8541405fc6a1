#pragma once

#include <functional>
#include <string>
#include <string_view>

// Writing a whole file of the program (settings, journals, layouts) so that a crash, a
// full disk or a kill never leaves it cut short, and so that every user who may write
// the file can save it, also in a folder shared by a desk:
//
// - The file is found through its links only where links may be followed (FolderLinks.h);
//   a link elsewhere, or something that is not a plain file, is never written.
// - A new file takes the rights the user's umask leaves. A file of this user (or any
//   file, for root) is replaced through a temporary file beside it and a rename, and
//   keeps its owner, group and rights.
// - A file of another user, which this user may write but whose owner this user cannot
//   give a new file, is written in place, so that it keeps its owner, group and rights:
//   the new bytes go first to a whole copy beside it, which also keeps the file's earlier
//   bytes (InPlaceCopy.h), then over the file, then the copy goes. A write cut short
//   there is finished from the copy by FinishInterruptedSaves. Where the folder lets no
//   new file be made, the file is written in place without a copy, its room reserved
//   first so that a full disk changes nothing.
// - The temporary file and the copy carry the program's mark in their name and are
//   locked while they exist (SaveTemporary.h). What an earlier save of the file left
//   is settled (FinishInterruptedSaves) before the file is saved.
// - A read-only file (no write right for anybody, or none for this user) is left as it
//   is: a read-only file is the user's way of keeping it as it is.
//
// On failure the function returns false with `error` saying why; the file holds its
// old bytes, or, only after a cut-short in-place write, its copy is left for
// FinishInterruptedSaves.
bool ReplaceFileContent(const std::string& path, std::string_view bytes, std::string* error);

// Finishes or removes what saves of `path` that were cut short left beside it, and only
// that: the program's marked temporary files and copies that no running save holds.
// A copy of an in-place write is written over the file when it was made by this user,
// by a user who may write the file or by root, its bytes satisfy `isWhole` (when
// given), and the file is still the one it was made for, holding what the cut-short
// write left; otherwise the copy is dropped. A file with a copy's mark that holds no
// copy's bytes (InPlaceCopy::MadeAsCopy) is a person's own and is left as it is. Each
// finished, dropped, removed or left file is named in the action log (a left one once).
// Returns how many were finished or removed.
int FinishInterruptedSaves(const std::string& path,
                           const std::function<bool(const std::string& bytes)>& isWhole = {});
