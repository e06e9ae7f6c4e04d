// The process figures of workload/ProcessUsage.h under the tests' names.
#pragma once

#include "workload/ProcessUsage.h"

namespace testsupport {

using workload::cpuSeconds;
using workload::minorFaults;
using workload::peakResidentKiB;
using workload::processUsage;

}  // namespace testsupport
