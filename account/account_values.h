// The account values, held once for the whole process and seen by every window, in three parts: the credentials
// the login fill types, the route the query fill types, and the query mode that picks the query fill's script.
#pragma once
#include <cstdint>
#include <string>

#include "account/travel_date.h"

namespace account {

struct Credentials {
    std::string UserName;
    std::string UserPassword;  // plain text in memory
    bool operator==(const Credentials&) const = default;
};

struct Route {
    std::string FromStation;
    std::string ToStation;
    TravelDate Date = {};         // put into the query page's date field after both stations
    bool QueryAfterFill = false;  // then press the page's 查询
    bool operator==(const Route&) const = default;
};

// Line 5 of the account file.
struct QueryMode {
    std::int16_t value = 0;
    // 1: the query fill types the saved route; anything else: the fixed script.
    bool TypesRoute() const { return value == 1; }
    bool operator==(const QueryMode&) const = default;
};

struct AccountValues {
    Credentials credentials;
    Route route;
    QueryMode queryMode;
    bool operator==(const AccountValues&) const = default;
};

// Only LoadAccount and SaveAccount write them.
AccountValues& Values();

}  // namespace account
