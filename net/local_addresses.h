// This machine's IPv4 addresses that another machine could reach, for the host's waiting line.
#pragma once

#include <string>
#include <vector>

// Every interface's address but the loopback's; the loopback's when there is no other.
std::vector<std::string> localAddresses();
