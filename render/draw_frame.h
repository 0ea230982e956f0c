// The points where start-up, the frame loop and shutdown call into drawing.
#pragma once

// After the renderer started (or was reset): batcher buffers, the default shader and white texture,
// the bitmap services, cleared render-state flags, and target, viewport and projection applied again.
void OVI_RendererStarted();
// Before the renderer stops or resets: the batcher's buffers go.
void OVI_RendererStopping();
// Start of an eye, before the program draws.
void OVI_DrawBeginEye();
// After the program's draw callback: the default render states and drawing state again.
void OVI_DrawAfterProgram();
// End of an eye's drawing, before the renderer ends the frame and presents.
void OVI_DrawEndFrame();
