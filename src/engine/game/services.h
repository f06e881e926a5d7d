#pragma once
// Services: the program-wide services presentation code draws on, each
// reached through the accessor that hands out its single instance. Screens,
// menus, the HUD, events and the overworld take them from the GameContext
// they are given (or from the screen that built them), never from the free
// accessors, which stay for start-up, scripting and the model.
//
// Each member is called like the accessor it holds, `services.database()`,
// so a service that is made when first asked for (the sound controller, the
// input manager, the settings) is still made then, and one that is replaced
// (a test's sound controller, settings read again) is the one handed out.

namespace qv {

class Database;
class InputManager;
class Resources;
class Settings;
class SoundController;
class SpriteDict;

struct Services {
  Database& (*database)() = nullptr;
  Resources& (*resources)() = nullptr;
  // The engine's image registry. The model cannot see it: start-up (and the
  // test harness) installs it with install_sprite_service.
  SpriteDict& (*sprites)() = nullptr;
  SoundController& (*sound)() = nullptr;
  InputManager& (*input)() = nullptr;
  Settings& (*settings)() = nullptr;
};

// Installs the sprite registry's accessor into the services the game object
// hands out (the model seams hold them; the others need no installing).
void install_sprite_service(SpriteDict& (*sprites)());

}  // namespace qv
