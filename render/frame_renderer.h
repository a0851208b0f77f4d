#pragma once

namespace fx {

class Rimflare;

// Draws one instance's borders. Lives inside its Rimflare instance; every call comes from the host
// thread with the host's GL context current. This first version draws nothing: it keeps the output
// cleared until the border renderer arrives.
class FrameRenderer {
 public:
  // Builds the GL resources of one instance; false leaves the instance clearing its output.
  bool create(Rimflare& plugin);
  // Frees what create built. Called only at GL de-initialise, never from a destructor.
  void release();
  // Draws one frame into the host framebuffer, which the caller has bound with its viewport set.
  void render(Rimflare& plugin);
};

}  // namespace fx
