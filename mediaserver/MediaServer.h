// The media server: one hidden window that plays device media files in numbered player slots for
// whichever process of the same user messages it, for as long as the game's main window exists.
//
// Guarantees:
// - Every message is checked before use: slots outside the table, empty slots, missing
//   interfaces, short or unterminated data blocks answer 0 and change nothing.
// - A player replaced by a new open keeps playing but is remembered; whichever way the server ends,
//   every player is closed (loop threads joined) and every record freed.
#pragma once
#include "mediaserver/ServerPlayer.h"
#include "platform/Win32Types.h"

constexpr int kServerPlayerSlots = 35;
extern ServerPlayer* g_ServerPlayers[kServerPlayerSlots];

constexpr int32_t MEDIA_CMD_SEEK = 7;
constexpr int32_t MEDIA_CMD_OPEN = 13;
constexpr int32_t MEDIA_CMD_LOOP = 14;
constexpr LPARAM MEDIA_OP_RUN = 2;
constexpr LPARAM MEDIA_OP_PAUSE = 3;
constexpr LPARAM MEDIA_OP_STOP = 4;
constexpr LPARAM MEDIA_OP_RESUME = 5;
constexpr LPARAM MEDIA_OP_CLOSE = 6;
constexpr LPARAM MEDIA_OP_QUERY = 9;

LRESULT ServerWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// 0 when the server does not start, 1 when its message loop ends with WM_QUIT.
int ServerWinMain(HINSTANCE instance);

// Closes every player (current and replaced) and frees every record.
void closeAllServerPlayers();
