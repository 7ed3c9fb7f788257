// Website text as people type it, made the name the resolver looks up, or refused with why.
#include "blocklist/host_name.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using blocklist::HostNameOf;

std::string Host(std::string_view typed) {
  auto host = HostNameOf(typed);
  return host ? *host : "error: " + host.error().reason;
}

TEST(HostName, WhatPeopleTypeBecomesTheName) {
  EXPECT_EQ(Host("example.com"), "example.com");
  EXPECT_EQ(Host(" Example.COM. "), "example.com");
  EXPECT_EQ(Host("https://www.example.com/path?q=1#top"), "www.example.com");
  EXPECT_EQ(Host("http://user:secret@Ads.Example.com:8080/x"), "ads.example.com");
  EXPECT_EQ(Host("www.example.com/path"), "www.example.com");
  EXPECT_EQ(Host("example.com:443"), "example.com");
  EXPECT_EQ(Host("\tlocalhost\t"), "localhost");
  EXPECT_EQ(Host("under_score-1.example"), "under_score-1.example");
  EXPECT_EQ(Host("123.example.com"), "123.example.com");
}

TEST(HostName, AnInternationalNameTakesItsAsciiForm) {
#ifdef _WIN32
  const std::string buecher =
      "B\xFC"
      "cher.example";  // the system's code page (1252 here)
#else
  const std::string buecher =
      "B\xC3\xBC"
      "cher.example";  // UTF-8
#endif
  EXPECT_EQ(Host(buecher), "xn--bcher-kva.example");
  EXPECT_EQ(Host("https://" + buecher + "/seite"), "xn--bcher-kva.example");
  EXPECT_EQ(Host("xn--bcher-kva.example"), "xn--bcher-kva.example");

  // Shown in its letters, and only there.
  const std::string shown = buecher.substr(1);
  EXPECT_EQ(blocklist::ShownName("xn--bcher-kva.example"), "b" + shown);
  EXPECT_EQ(blocklist::ShownName("www.mobile.XN--bcher-kva.example."),
            "www.mobile.b" + shown + ".");
  EXPECT_EQ(blocklist::ShownName("xn--example.com"), "xn--example.com") << "reads as another name";
  EXPECT_EQ(blocklist::ShownName("www.example.com"), "www.example.com");
}

TEST(HostName, WhatNamesNoHostIsRefusedWithTheReason) {
  const auto refused = [](std::string_view typed, std::string_view why) {
    auto host = HostNameOf(typed);
    ASSERT_FALSE(host.has_value()) << typed << " became " << *host;
    EXPECT_EQ(host.error().code, rir::ErrorCode::kNotAHostName);
    EXPECT_EQ(host.error().path, typed);
    EXPECT_NE(host.error().reason.find(why), std::string::npos) << host.error().reason;
  };
  refused("bad site.com", "blank");
  refused("*.ads.example", "*");
  refused("/", "no name");
  refused("   ", "no name");
  refused("https://", "no name");
  refused("1.2.3.4", "IP address");
  refused("http://10.0.0.1:80/", "IP address");
  refused("0x7f.1", "IP address");
  refused("::1", "IP address");
  refused("[2001:db8::1]:443", "IP address");
  refused("a..example", "empty part");
  refused(".example", "empty part");
  refused("example.com:http", ":");
  refused("a\"b.example", "\"");
  refused(std::string(64, 'a') + ".example", "63");
  refused(std::string(300, 'a'), "253");
}

TEST(HostName, AnEntryNamesAHostWhateverItsCaseOrTrailingDot) {
  EXPECT_TRUE(blocklist::NamesHost("Example.COM", "example.com"));
  EXPECT_TRUE(blocklist::NamesHost("example.com.", "example.com"));
  EXPECT_FALSE(blocklist::NamesHost("example.co", "example.com"));
  EXPECT_FALSE(blocklist::NamesHost("www.example.com", "example.com"));
}

}  // namespace
