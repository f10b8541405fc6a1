#pragma once

#include <string>

// One order-server line of ORDSERVER/id<n>: "name|host|port".
struct BranchIPInfo
{
    virtual ~BranchIPInfo() = default;

    std::string name;
    std::string host;
    std::string port;
};
