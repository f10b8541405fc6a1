/*
 * Checks the order of calls in a list of listeners, where Add returns the id that Remove takes.
 * The harder cases change the list from inside a running call: a removal counts at once, an
 * addition from the next call on.
 */
#include "records/Notifier.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(Notifier, CallsListenersInRegistrationOrder)
{
    Notifier<int> changed;
    std::vector<std::string> calls;
    changed.Add([&](int mask) { calls.push_back("a" + std::to_string(mask)); });
    const int b = changed.Add([&](int mask) { calls.push_back("b" + std::to_string(mask)); });
    changed.Add([&](int mask) { calls.push_back("c" + std::to_string(mask)); });
    changed(3);
    changed.Remove(b);
    changed(4);
    EXPECT_EQ(calls, (std::vector<std::string>{"a3", "b3", "c3", "a4", "c4"}));
    EXPECT_EQ(changed.Count(), 2u);
}

TEST(Notifier, AListenerMayRemoveItselfOrAnotherWhileBeingCalled)
{
    Notifier<> changed;
    std::vector<std::string> calls;
    int first = 0;
    int third = 0;
    // The ids are captured by reference, because they are known only after Add has returned.
    first = changed.Add([&] {
        calls.push_back("first");
        changed.Remove(first);
        changed.Remove(third);
    });
    changed.Add([&] {
        calls.push_back("second");
        changed.Add([&] { calls.push_back("late"); }); // waits for the next notification
    });
    third = changed.Add([&] { calls.push_back("third"); });
    changed();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    calls.clear();
    changed();
    // "second" adds another "late" in this round too, which again has to wait.
    EXPECT_EQ(calls, (std::vector<std::string>{"second", "late"}));
}

TEST(Notifier, AListenerRemovedWhileCalledRunsToItsEndAndIsNotCalledAgain)
{
    Notifier<int> changed;
    std::vector<std::string> calls;
    int self = 0;
    // Its captured text must outlive the removal (the sanitizer build sees a use after free).
    self = changed.Add([&, text = std::string(40, 'x')](int depth) {
        changed.Remove(self);
        if (depth == 0)
            changed(1); // a nested notification no longer reaches it
        calls.push_back(std::to_string(depth) + text.substr(0, 1));
    });
    changed.Add([&](int depth) { calls.push_back(std::to_string(depth) + "b"); });
    changed(0);
    // The outer call removes the first listener, and the nested call reaches only the other one:
    // "1b". The first then finishes with "0x", and the outer call goes on to "0b".
    EXPECT_EQ(calls, (std::vector<std::string>{"1b", "0x", "0b"}));
    EXPECT_EQ(changed.Count(), 1u);
}

} // namespace
