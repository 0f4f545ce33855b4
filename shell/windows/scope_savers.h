// Scope savers of the drawing state: the current port, and the current
// port's foreground and background colours, put back when the scope ends.
#pragma once

#include "platform/tbx_ports.h"

class StPortSetter {
 public:
  // Makes port current; the port current before comes back at the end.
  explicit StPortSetter(TbxPort port);
  virtual ~StPortSetter();
  StPortSetter(const StPortSetter&) = delete;
  StPortSetter& operator=(const StPortSetter&) = delete;

 private:
  TbxPort saved_;
};

class RGBSaver {
 public:
  RGBSaver();
  // Sets both colours back, each as it was given (RGB, classic or palette).
  virtual ~RGBSaver();
  RGBSaver(const RGBSaver&) = delete;
  RGBSaver& operator=(const RGBSaver&) = delete;

 private:
  TbxPortColor fore_;
  TbxPortColor back_;
};
