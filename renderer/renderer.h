// The pattern renderer: orbits of a random planar map, one pixel per call,
// drawn straight into a window's device context. One renderer per process;
// the host sets SaverMode, calls StartSaver once, PlotNextPoint whenever it is
// idle, and StopSaver once at the end.
#pragma once

#include <cstdint>
#include <string>

#include "platform.h"

typedef long double Real;

constexpr std::int32_t PointsPerPattern = 200000;
constexpr std::int32_t ColorDriftPeriod = 400;

// Written by the host before StartSaver; "P" selects a preview set-up.
extern std::string SaverMode;

extern HWND TargetWindow;
extern HDC TargetDC;
extern std::int32_t SurfaceWidth;
extern std::int32_t SurfaceHeight;
extern std::int32_t CenterX;
extern std::int32_t CenterY;
extern std::int32_t Detail;
extern Real Zoom;
extern std::int32_t PointCount;
extern std::uint8_t Red;
extern std::uint8_t Green;
extern std::uint8_t Blue;
extern COLORREF PenColor;
extern Real Amplitude;
extern Real Frequency;
extern Real Damping;
extern int Symmetry;
extern Real TurnSin;
extern Real TurnCos;
extern Real PosX;
extern Real PosY;

extern std::int8_t RedDrift;
extern std::int8_t GreenDrift;
extern std::int8_t BlueDrift;
extern Real Kick;
extern Real NextX;
extern Real NextY;
extern Real SphereLimit;
extern Real Depth;
extern std::int32_t PlotX;
extern std::int32_t PlotY;

void StartSaver(HWND window, std::int32_t width, std::int32_t height);
void NewPattern();
void PlotNextPoint();
void StopSaver();
