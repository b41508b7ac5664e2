#pragma once
// OpenGL 3.3 core declarations for the GL backend only. The functions come from the system's
// GL dispatch library (libOpenGL), which serves both GLX and EGL contexts.

#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>
