// What an earlier test may have left running in the test bed: a test that fails half-way never
// reaches the lines that end the meeting program the guard opened, or a guard of its own. Each test
// starts without them, for a meeting window nobody knows of changes what the guard does (the
// setup dialog, raised above it at every tick, would take the keyboard from the test's window).
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

namespace testbed {

// The ids of the processes whose file name (no folder) passes the test.
std::vector<DWORD> ProcessesWhere(bool (*named)(const wchar_t* exe));
// The processes of the stand-ins and of the program, this test's own process aside.
std::vector<DWORD> Leftovers();
// Ends them, the service included if one is installed, and waits until they are gone.
void EndLeftovers();
// The environment that ends them before the first test of a test program (gtest owns it).
testing::Environment* NewLeftoversEnded();

}  // namespace testbed
