#pragma once

// The widest symbol of an option a screen shows: the "+" form with a five-letter root,
// its expiry code and a strike with a fraction. Every column and box that holds an
// option's symbol keeps room for it.
inline constexpr const char* kWidestOptionSymbol = "+GOOGL\\26X31\\1000.5";
