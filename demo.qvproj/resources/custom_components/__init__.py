"""Custom components of the demo game.

The engine imports this package at start-up; every class derived from
ItemComponent or SkillComponent joins the component registries.
"""
from quorvane import ComponentType, ItemComponent, ItemTags


class Keen(ItemComponent):
    nid = 'keen'
    desc = "Extra critical chance the weapon gives in combat."
    tag = ItemTags.CUSTOM
    expose = ComponentType.Int
    value = 10

    def modify_crit_accuracy(self, unit, item):
        return self.value
