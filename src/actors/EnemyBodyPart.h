// One drawn part of an enemy's model: a primitive under `parent`, placed, sized and painted.
#pragma once

#include "platform/core/Math.h"
#include "platform/core/MeshRenderer.h"

#include <string>

class GameObject;

GameObject& EnemyBodyPart(GameObject& parent, const std::string& name, PrimitiveMesh mesh, Vector3 at, Vector3 size,
                          Vector4 color, Vector3 euler = Vector3(0.0f));
