#pragma once

class QNetworkAccessManager;

// Makes `network` use the system's proxy configuration, except for this machine
// itself (loopback servers are always reached directly).
void InstallSystemProxy(QNetworkAccessManager& network);
