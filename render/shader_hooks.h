// What the renderer and the frame ask of the shader registry (shader/registry/), which builds on
// the renderer: declared here so that render/ does not include the layer above it; the registry
// defines them.
#pragma once

#include "orvek.h"

class RendererImplementation;

// The built-in default shader for a target, or null when the target has no built-in code.
ovShader* OVI_CreateBuiltInDefaultShader(RendererImplementation* renderer);

// Renderer start and stop: shaders released by the stop are created again; at the stop every
// renderer handle is released and the default shader gives up its slot name.
void OVI_ShadersRendererStarted();
void OVI_ShadersRendererStopping();
