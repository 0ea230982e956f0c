// The host build's desktop stand-ins: what they answer and what they were asked, for tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ovHostDesktop {
    std::vector<std::string> opened;  // every shell open, in order
    bool dialog_answers = true;       // false: the file dialogs are cancelled
    std::string dialog_path = "/home/player/saves/slot1.sav";
    std::string last_filter;          // the filter text the last dialog got (up to its first zero)
    bool last_dialog_open = false;
    bool cursor_confined = false;
    int32_t mouse_delta_x = 0, mouse_delta_y = 0;
    std::string region = "US";
    std::string user_name = "player";
    std::string adapter_id;           // "" makes the unique id fall back to the time form
};

ovHostDesktop& OVI_HostDesktop();
