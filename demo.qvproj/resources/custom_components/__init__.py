"""Custom components of the demo game.

The engine imports this package at start-up; every class derived from
ItemComponent or SkillComponent joins the component registries.
"""
from quorvane import ComponentType, ItemComponent, ItemTags, SkillComponent, SkillTags
from quorvane import action, item_funcs, item_system
from quorvane import playback as pb


class Keen(ItemComponent):
    nid = 'keen'
    desc = "Extra critical chance the weapon gives in combat."
    tag = ItemTags.CUSTOM
    expose = ComponentType.Int
    value = 10

    def modify_crit_accuracy(self, unit, item):
        return self.value


class CombatArt(SkillComponent):
    nid = 'combat_art'
    desc = "Offers a combat art: an attack made while the named skill is in force."
    tag = SkillTags.CUSTOM
    expose = ComponentType.Skill

    def combat_art(self, unit):
        return True


class ArtWeaponType(SkillComponent):
    nid = 'art_weapon_type'
    desc = "The skill's combat art is made only with weapons of this type."
    tag = SkillTags.CUSTOM
    expose = ComponentType.WeaponType

    def weapon_filter(self, unit, item):
        return item_system.weapon_type(unit, item) == self.value


class ExtraAbility(SkillComponent):
    nid = 'extra_ability'
    desc = "Offers this item as a command of its own in the action menu."
    tag = SkillTags.CUSTOM
    expose = ComponentType.Item

    def extra_ability(self, unit):
        made = getattr(self, 'made', None)
        if made is None or made.nid != self.value:
            made = item_funcs.create_item(unit, self.value, assign_ownership=False)
            self.made = made
        return made


class HPEachTurn(SkillComponent):
    nid = 'hp_each_turn'
    desc = "At the start of each of the unit's phases its HP changes by this value (a loss when negative)."
    tag = SkillTags.CUSTOM
    expose = ComponentType.Int
    value = 0

    def on_upkeep(self, actions, playback, unit):
        actions.append(action.ChangeHP(unit, self.value))
        playback.append(pb.DamageNumbers(unit, -self.value))
        if self.value < 0:
            playback.append(pb.UnitTintAdd(unit, (144, 0, 160)))
            playback.append(pb.HitSound('Attack Hit 1'))
        else:
            playback.append(pb.UnitTintAdd(unit, (64, 224, 96)))
            playback.append(pb.HitSound('HealBoop'))
