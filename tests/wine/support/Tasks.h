// The Task Scheduler's root folder as the tests look at it, through its COM API and apart from the
// code under test. The calling thread must be in a COM apartment.
#pragma once

namespace testbed {

bool TaskExists(const wchar_t* name);
// Deletes the task when there is one, so that each test starts without it.
void DeleteTask(const wchar_t* name);

}  // namespace testbed
