#pragma once

namespace testserver {

class OrderFlow;
struct Seed;

// The demo day so far, as the server program starts it: alice's working orders and her
// filled and stopped-out orders of today, each with its symbol's market letter. Fills
// from then on send their clearing tickets too.
void StartDemoDay(OrderFlow& flow, const Seed& seed);

} // namespace testserver
