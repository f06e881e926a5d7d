#pragma once
// ProjectDataError: a project folder holds something the loader cannot use
// (a version it cannot read, a chunk file of the wrong shape, a name that
// would leave its folder). The message names the file and the record.

#include <stdexcept>

namespace qv {

class ProjectDataError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace qv
