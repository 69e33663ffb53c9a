/*
 * Runs the media server and returns its result as exit code.
 */
#include "mediaserver/MediaServer.h"

int main() { return ServerWinMain(nullptr); }
