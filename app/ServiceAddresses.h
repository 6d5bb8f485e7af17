#pragma once

// The maker's web addresses the program opens. Each is a main-settings value under its key,
// empty by default; a command whose address is empty is inactive.
enum class ServiceAddress
{
    infoPage,
    productsPage,
    // The maker's servers the program asks itself; without them it makes no request.
    newsServer,
    notificationServer,
    newsletterServer,
};

struct ServiceAddressRow
{
    ServiceAddress service;
    const char* settingKey;
};

inline constexpr ServiceAddressRow serviceAddressTable[] = {
    { ServiceAddress::infoPage, "infoPageURL" },
    { ServiceAddress::productsPage, "productsPageURL" },
    { ServiceAddress::newsServer, "newsServerURL" },
    { ServiceAddress::notificationServer, "notificationServerURL" },
    { ServiceAddress::newsletterServer, "newsletterServerURL" },
};

// The settings key of a service.
inline const char* getServiceAddressKey (ServiceAddress service)
{
    for (const auto& row : serviceAddressTable)
        if (row.service == service)
            return row.settingKey;
    return "";
}
