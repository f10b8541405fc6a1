#pragma once

#include <string>

// Links in the folders the program writes to. In a folder that other users may write
// (a desk's shared program folder, its Log folder) a link may have been put there by
// someone else, to have this program write or read another user's file through it: such
// a link is never followed. In a folder only its owner may write, and whose owner is this
// user or root, a link is the user's (or the administrator's) own and is followed.

// The folder that holds `path` ("." for a bare name).
std::string FolderOf(const std::string& path);

// True when links in `folder` may be followed: it is writable by its owner alone, and
// that owner is this user or root.
bool MayFollowLinksIn(const std::string& folder);

// Empty when `path` is not a link, or a link in a folder whose links may be followed;
// otherwise why it is not followed.
std::string LinkRefusal(const std::string& path);

// Why a removal, a folder creation or a write at `folder` + `relative` would go through
// a link: the first of the folders on the way and the file itself (not `folder` or
// what holds it) that is a link, named; empty when none is. Used where the program
// removes or makes whole folders of its own, which hold no link of anybody's.
std::string LinkOnTheWay(const std::string& folder, const std::string& relative);
