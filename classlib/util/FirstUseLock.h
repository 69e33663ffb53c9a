// FirstUseLock: serialises the first-use constructions of the time classes' statics (month tables,
// zone table, default zone, shared calendar, name arrays), so threads that race to a first use all
// get the one object. It is re-entrant (making the zone table makes zones, whose constructors look at
// the table) and is entered inside a safe region, so a thread waiting for it never holds up a
// collection that the holder's allocations start.
#pragma once

class FirstUseLock {
 public:
  FirstUseLock();
  ~FirstUseLock();
  FirstUseLock(const FirstUseLock&) = delete;
  FirstUseLock& operator=(const FirstUseLock&) = delete;
};
