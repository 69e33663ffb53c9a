// The power watch: while the game window has the focus, power transitions arrive in a message queue
// of ours; a suspend (or idle, or unattended) pauses the MIDlet, the power coming back resumes it.
// All on the main thread.
#pragma once

// On focus gain: opens the queue and asks for transitions, unless both are open already. When either
// step fails, nothing stays open and power events simply go unseen.
void g_StartPowerNotifications();
// On focus loss and at exit: ends the request, closes the queue and drops the last message.
void g_StopPowerNotifications();
// Each main-loop pass: reads every waiting message without waiting and acts on each transition.
void g_ProcessPowerNotifications();

// Whether the last power message read since the watch started reported the power on.
bool g_LastPowerMessageIsOn();
