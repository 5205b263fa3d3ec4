#include "client/net/netutil/DownloadManager.h"
