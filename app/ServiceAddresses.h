#pragma once

#include <juce_core/juce_core.h>

// The maker's web addresses the program opens. Each is a main-settings value under its key,
// empty by default; a command whose address is empty is inactive.
enum class ServiceAddress
{
    infoPage,
    productsPage,
    // The share menu's "Follow Us", the newsletter page and the support mail's address.
    socialPage,
    newsletterPage,
    supportMail,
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
    { ServiceAddress::socialPage, "socialPageURL" },
    { ServiceAddress::newsletterPage, "newsletterPageURL" },
    { ServiceAddress::supportMail, "supportMailAddress" },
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

// Percent-encodes every UTF-8 byte but the unreserved letters, digits and "-._~", as a
// mail address's header values need (RFC 6068): a "&" or "?" in a model name stays text.
inline juce::String percentEncodeMailValue (const juce::String& text)
{
    juce::String out;
    for (auto* p = text.toRawUTF8(); *p != 0; ++p)
    {
        const auto c = (unsigned char) *p;
        if (juce::CharacterFunctions::isLetterOrDigit ((char) c) && c < 0x80)
            out << (char) c;
        else if (c == '-' || c == '.' || c == '_' || c == '~')
            out << (char) c;
        else
            out << "%" << juce::String::toHexString ((int) c).toUpperCase().paddedLeft ('0', 2);
    }
    return out;
}

// The support request's mail: the subject names the product, the system and the machine.
inline juce::String makeSupportMailAddress (const juce::String& address, const juce::String& productName,
                                            const juce::String& systemName, const juce::String& model)
{
    const auto subject = "Request For Service : " + productName + "  Platform : " + systemName + " " + model;
    return "mailto:" + address + "?Subject=" + percentEncodeMailValue (subject) + "&Body=" + percentEncodeMailValue (" ");
}
