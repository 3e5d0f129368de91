// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Loopback ports for the test servers.
namespace TlsLoopback
{
// A TCP port on 127.0.0.1 that nothing listens on at the moment of asking.
int freePort();

// Waits until something accepts TCP connections on 127.0.0.1:port; false after timeoutMs.
bool waitForListener (int port, int timeoutMs = 10000);
} // namespace TlsLoopback
