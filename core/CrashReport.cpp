#include "core/CrashReport.h"

namespace kovrane::CrashReport {

void install() {}
void heartbeat() {}
void send(const std::string&, uint16_t, const std::vector<std::string>&) {}
void finish() {}

}  // namespace kovrane::CrashReport
