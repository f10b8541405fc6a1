#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Subscriptions of many symbols handed to the quote connection a part per turn of the
// event loop. Each request waits to go in a packet block of its own, and the blocks stay
// with the process once taken: a part goes only while the connection has fewer than
// kQueued requests waiting, so that a screen of 100,000 symbols never queues them all
// at once.
namespace quoteparts {

constexpr size_t kPart = 5000;
constexpr int kQueued = 1000;

// Whether the quote connection takes another request now.
bool HasRoom();
// Takes one reference of each symbol's subscription of `kind`: the first part at once,
// the rest on later turns, in order with the references given back.
void Take(std::vector<std::string> symbols, int kind);
// Gives back one reference of each symbol's subscription of `kind` (other watchers of a
// symbol keep theirs): the first part at once, the rest on later turns, also after the
// screen that held them is gone.
void Release(std::vector<std::string> symbols, int kind);
// References still to take or give back.
size_t Waiting();

} // namespace quoteparts
