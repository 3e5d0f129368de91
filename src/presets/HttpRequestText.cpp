// SPDX-License-Identifier: GPL-3.0-or-later
// The request text, the same on every system.
#include "presets/HttpExchange.h"

// Builds a GET request without a body, ended by the empty line. Path and host go in as given;
// "Connection: close" lets the reply end with the connection.
std::string HttpExchange::requestText (const std::string& path, const std::string& host)
{
    return "GET " + path + " HTTP/1.1\r\n" + "Host: " + host + "\r\n" +
           "Content-Type: application/x-www-form-urlencoded\r\n"
           "Accept: *,*/*\r\n"
           "Accept-Language: zh-cn\r\n"
           "Accept-Encoding: gzip, deflate\r\n"
           "User-Agent: Mozilla/5.0\r\n"
           "Connection: close\r\n"
           "\r\n";
}
