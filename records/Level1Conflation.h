#pragma once

#include <cstddef>
#include <functional>
#include <vector>

class IssueInfo;

// Level-1 changes on their way to the market screens. While the quote connection hands
// on a run of received messages, a symbol's changes are held and merged: the screens
// hear of each changed symbol once, with its latest state and the union of the change
// masks, when the run ends (before anything is painted). Outside a run a change is
// told at once. Holding costs one entry per changed symbol, however fast the feed.
class Level1Conflation
{
public:
    // `holding` says whether changes are held now (the quote connection is handing on a run).
    explicit Level1Conflation(std::function<bool()> holding);

    // A level-1 change of the record (mask as quote message 10 gives it; 0 = everything).
    void Notify(IssueInfo& record, int mask);
    // Tells the screens every held change, symbols in the order they first changed.
    void Flush();
    // Forgets the held changes without telling anyone (the records are going away).
    void Clear();
    size_t HeldCount() const { return m_held.size(); }

private:
    std::function<bool()> m_holding;
    std::vector<IssueInfo*> m_held;
};

// The quote connection's conflation: holds while g_QuoteServer is delivering.
Level1Conflation& GetLevel1Conflation();
