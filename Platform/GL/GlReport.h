#pragma once

// Prints a failed EGL call with the error EGL gives for it, as "EGL: <call> failed: <error>".
void ReportEglFailure(const char* call);
// Prints a failure of the GL layer that has no EGL error behind it.
void ReportGlFailure(const char* message);
// The name of an EGL error code ("EGL_BAD_SURFACE"), or "unknown EGL error".
const char* EglErrorName(int error);
