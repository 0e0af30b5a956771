/*
 * Defines the destructor here because deleting the roots needs GameObject complete.
 */
#include "platform/core/Scene.h"

#include "platform/core/GameObject.h"

Scene::~Scene() = default;
