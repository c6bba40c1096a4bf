#pragma once
// Files made by peer tools once per build tree, for every test that reads
// them: each test of a program runs as a process of its own, so a corpus
// made in a fixture would be made again for every test.

#include <functional>
#include <string>

namespace testsupport {

// The folder of corpus Name beside the test programs (bin/../testcorpus/Name),
// made by Make (given the folder's path) the first time any test asks, under
// a lock, and made again when Recipe differs from the one it was made by.
// Make's failures (ASSERTs) fail the asking test and leave no folder behind.
std::string SharedCorpus(const std::string& Name, const std::string& Recipe,
                         const std::function<void(const std::string& Dir)>& Make);

}  // namespace testsupport
