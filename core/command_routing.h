// The one door from the string commands to the online services (in-app purchase, game centre,
// notifications) and the extension modules' command handlers.
#pragma once

// Offers a command to the services. Called for "IAP_..." and "GameCenter" commands before the
// platform commands, and for every command that reaches the notification and module step. Returns
// true when a service answered; `*result` is then the answer (null is a valid answer).
bool OVI_RouteServiceCommand(const char* command, const char* parameters, const char** result);
