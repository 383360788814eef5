#pragma once

#include <string>
#include <vector>

// The statements of the store queries, line by line: the central store's active products, sorted by their
// description, and a branch's stock of its active products, in whatever order its server returns them.
extern const std::vector<std::string> ProductStatement;
extern const std::vector<std::string> BranchStatement;
